// What a drop on a viewer window brings as saves, whatever program made its bytes: a whole run of
// slots and MCS files, or nothing; and what one window's drag carries, another reads back whole.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_save_check.h"
#include "viewer/save_drag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzcheck::Require;
    const auto saves = viewer::UnpackSaves(cardformat::ByteView(data, size));
    if (!saves) {
        return 0;
    }
    for (const core::SourcedSave& save : *saves) {
        fuzzcheck::CheckSave(save.save);
        Require(!save.slot ||
                    (*save.slot >= cardformat::kFirstSlot && *save.slot <= cardformat::kLastSlot),
                "a save's slot is one of a card's");
    }
    const std::vector<std::uint8_t> again = viewer::PackSaves(*saves);
    const auto back = viewer::UnpackSaves(again);
    Require(back.has_value() && back->size() == saves->size(), "a drag's saves read back whole");
    for (std::size_t i = 0; i < saves->size(); ++i) {
        Require((*back)[i].save == (*saves)[i].save && (*back)[i].slot == (*saves)[i].slot,
                "a drag's saves read back as they were");
    }
    return 0;
}
