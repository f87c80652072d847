#pragma once

// What a file that holds no card may hold instead: one save, in one of the files people exchange
// single saves in. Only recognised, by its first bytes and its size, to tell a person what the
// file is; reading the save is the save files' own matter.

#include <optional>
#include <string>
#include <string_view>

#include "cardformat/card_format.h"

namespace cardformat {

struct SaveSighting {
    std::string name;  // the save's file name on a card ("BASLUS-00958GS2-7"); empty when unknown
    int blocks = 0;    // 1-15

    friend bool operator==(const SaveSighting&, const SaveSighting&) = default;
};

// `fileName` is the file's own name, without its folder: a raw save carries its save's name only
// there. Nothing for a file that looks like no single save.
std::optional<SaveSighting> LooksLikeSave(ByteView file, std::string_view fileName);

}  // namespace cardformat
