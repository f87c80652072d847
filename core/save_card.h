#pragma once

// Writing the card shown into a card file of any format the suite writes, chosen by the name's
// extension, through the suite's one safe write.

#include <filesystem>
#include <string>
#include <variant>

#include "cardformat/card_file.h"
#include "cardformat/container.h"
#include "core/io_result.h"

namespace core {

// The format a file name asks for by its last extension, in any case; nullptr for none.
const cardformat::FormatRow* FormatNamedBy(const std::filesystem::path& name);

// Why a card was not saved.
struct NoFormatNamed {};  // the name's extension is no format's
struct SigningFailed {};  // the crypto library could not sign a .vmp
using SaveResult = std::variant<core::WriteResult, NoFormatNamed, SigningFailed>;

// Writes the whole card image (completed where its file cut it short) under `target` in the
// format its extension names. A DexDrive file keeps the comments of the DexDrive file the card
// came from, and a .vmp the seed of the .vmp it came from.
SaveResult SaveCardAs(const cardformat::CardFile& file, const std::filesystem::path& target);
// The same for a card that comes from no file, a card reader's: a .vmp is signed under the zero
// seed, as one converted from a bare image is.
SaveResult SaveCardAs(const cardformat::Card& card, const std::filesystem::path& target);

// Writes `card` (the card of `file`, or the card edited) back into `file`'s own container under
// `target`: the header the file held stays, with the card's DexDrive comments, and a .vmp is
// signed anew under its seed.
SaveResult SaveCardBack(const cardformat::CardFile& file, const cardformat::Card& card,
                        const std::filesystem::path& target);

// The empty text for a card written, else why not ("not written: ...").
std::string Describe(const SaveResult& result);

}  // namespace core
