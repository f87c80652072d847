#pragma once

// What the viewer's window says, whatever draws it: its title, and the texts of its messages.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cardformat/card_file.h"
#include "core/open_card.h"
#include "core/save_card.h"
#include "viewer/card_document.h"

namespace viewer {

// The window's title while no card is shown, and the title of its messages.
inline constexpr char kViewerName[] = "PlayStation Memory Card Viewer";

// The window's title while the card of the file named `fileName` (no folder) is shown:
// "m1.mcd - bleem! / raw card image", and "m1.mcd* - ..." while the card has changes not saved.
std::string WindowTitle(std::string_view fileName, cardformat::Container container,
                        bool modified = false);

// A card read from a reader has no file: "card read from the DexDrive" names it in messages,
// "Card read from the DexDrive (not saved)" in the title, and "The card read from the DexDrive is
// not saved.\nSave it first?" asks before it is lost.
std::string ReadCardName(std::string_view readerName);
std::string UnsavedTitle(std::string_view readerName);
std::string UnsavedReadQuestion(std::string_view readerName);

// A message about `subject` (a file's path, a reader's port): it, then `reason` on a line of its
// own.
std::string FailureText(std::string_view subject, std::string_view reason);

// Why the file shown as `path` gave no card: the path, then the reason on a line of its own.
// None when it gave one.
std::optional<std::string> OpenFailureText(std::string_view path,
                                           const CardDocument::Opened& opened);
// Why the card was not saved as `path`, in the same shape; none when it was.
std::optional<std::string> SaveFailureText(std::string_view path, const core::SaveResult& result);

// The question before a Save As or an export writes `target`, where the name chosen in the save
// dialog was `chosen`: the dialog asked before replacing `chosen`, but the name took the chosen
// entry's extension since. "card.txt.vmp already exists.\nDo you want to replace it?" when
// `target` is another name and a file has it; none otherwise.
std::optional<std::string> ReplaceQuestion(const std::filesystem::path& chosen,
                                           const std::filesystem::path& target);

// Every problem of the card, one a line, each with its slot where it has one ("slot 3: ...");
// "No problems" for a healthy card.
std::string ProblemsText(const cardformat::CardFile& file);

}  // namespace viewer
