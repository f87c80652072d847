// The least that any correct mover of saves must do, as a yardstick for cardconv's import and
// export: read every file whole, and write each output whole through a temporary file renamed
// over it, in one write. No checks beyond finding the bytes to write.
//
//   save_floor import OUTPUT CARD SAVE...: the card's image and each save file read; the image,
//     each save's blocks (the file's bytes after a 128-byte header) put in the next free block,
//     written as OUTPUT
//   save_floor export FOLDER CARD: each save in use on the card (a directory frame in state
//     0x51) written as FOLDER/NAME.mcs: its frame, then its blocks as its links chain them

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFrame = 128;
constexpr std::size_t kBlock = 8192;
constexpr std::size_t kImage = 16 * kBlock;

bool ReadWhole(const char* path, std::vector<unsigned char>& bytes) {
    const int in = open(path, O_RDONLY);
    if (in < 0) {
        return false;
    }
    bytes.resize(256 * 1024);
    std::size_t got = 0;
    ssize_t n;
    while ((n = read(in, bytes.data() + got, bytes.size() - got)) > 0) {
        got += static_cast<std::size_t>(n);
    }
    close(in);
    bytes.resize(got);
    return true;
}

bool WriteWhole(const std::string& target, const unsigned char* bytes, std::size_t size) {
    const std::size_t slash = target.rfind('/');
    const std::string temporary =
        target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".tmp";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) {
        return false;
    }
    const bool written = write(out, bytes, size) == static_cast<ssize_t>(size);
    close(out);
    return written && rename(temporary.c_str(), target.c_str()) == 0;
}

unsigned Read16(const unsigned char* at) {
    return at[0] | unsigned{at[1]} << 8;
}

std::uint32_t Read32(const unsigned char* at) {
    return at[0] | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

int Import(int argc, char** argv) {
    std::vector<unsigned char> card;
    if (!ReadWhole(argv[3], card) || card.size() < kImage) {
        return 1;
    }
    std::vector<unsigned char> save;
    std::size_t next = 1;
    for (int i = 4; i < argc && next < 16; ++i) {
        if (!ReadWhole(argv[i], save) || save.size() < kFrame + kBlock) {
            return 1;
        }
        const std::size_t blocks = (save.size() - kFrame) / kBlock;
        for (std::size_t b = 0; b < blocks && next < 16; ++b, ++next) {
            card[next * kFrame] = 0x51;
            std::memcpy(card.data() + next * kBlock, save.data() + kFrame + b * kBlock, kBlock);
        }
    }
    return WriteWhole(argv[2], card.data(), kImage) ? 0 : 1;
}

int Export(char** argv) {
    std::vector<unsigned char> card;
    if (!ReadWhole(argv[3], card) || card.size() < kImage) {
        return 1;
    }
    std::vector<unsigned char> file;
    for (std::size_t slot = 1; slot < 16; ++slot) {
        const unsigned char* frame = card.data() + slot * kFrame;
        if (frame[0] != 0x51) {
            continue;
        }
        const std::size_t blocks = Read32(frame + 4) / kBlock;
        file.assign(frame, frame + kFrame);
        std::size_t block = slot;
        for (std::size_t b = 0; b < blocks && block >= 1 && block < 16; ++b) {
            file.insert(file.end(), card.begin() + static_cast<long>(block * kBlock),
                        card.begin() + static_cast<long>((block + 1) * kBlock));
            block = Read16(card.data() + block * kFrame + 8) + 1;
        }
        const std::string name(reinterpret_cast<const char*>(frame + 0x0A),
                               strnlen(reinterpret_cast<const char*>(frame + 0x0A), 20));
        if (!WriteWhole(std::string(argv[2]) + "/" + name + ".mcs", file.data(), file.size())) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "import") == 0) {
        return Import(argc, argv);
    }
    if (argc == 4 && std::strcmp(argv[1], "export") == 0) {
        return Export(argv);
    }
    std::fprintf(stderr, "usage: save_floor import OUTPUT CARD SAVE... | export FOLDER CARD\n");
    return 2;
}
