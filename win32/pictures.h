#pragma once

// The pictures and icons are PNG files compiled into each program as resources; the system's
// imaging component decodes them, so no conversion tool is needed at build time.

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace win32 {

// Pixels top-down, each 0xAARRGGBB with its colour premultiplied by its alpha.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    bool empty() const { return argb.empty(); }
    std::uint32_t at(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// Decodes a PNG file's bytes; empty pixels when they are not one.
Pixels DecodePng(std::span<const std::uint8_t> png);
// The PNG compiled in as the RCDATA resource `id`.
Pixels PngResource(int id);

// A picture as a device-independent bitmap, drawn with its transparency.
class Picture {
  public:
    Picture() = default;
    explicit Picture(const Pixels& pixels);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Draws the picture into `box`, scaled to fill it.
    void draw(HDC dc, const RECT& box) const;

  private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace win32
