#include "core/open_card.h"

#include "core/file_access.h"
#include "core/output_name.h"

namespace core {

void LookForSave(cardformat::Unrecognised& unrecognised, cardformat::ByteView file,
                 const std::filesystem::path& path) {
    unrecognised.save = cardformat::LooksLikeSave(file, PathToDisplay(path.filename()));
}

OpenedCard OpenCardFile(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer) {
    const ReadResult read = ReadSourceFile(path, buffer);
    if (read.outcome != ReadOutcome::Read) {
        return read;
    }
    auto card = cardformat::ReadCardFile(buffer, AsciiExtension(path));
    if (auto* unrecognised = std::get_if<cardformat::Unrecognised>(&card)) {
        LookForSave(*unrecognised, buffer, path);
        return *unrecognised;
    }
    return std::move(std::get<cardformat::CardFile>(card));
}

}  // namespace core
