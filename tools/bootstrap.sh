# Shared set-up of ./run and ./test, sourced by both: installs what a fresh Debian 12 lacks and
# configures and builds a build folder incrementally.

# Debian packages the build and the programs need.
# The card viewer shows Japanese titles: fonts-noto-cjk has their kana and kanji.
MEMCARD_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation libssl-dev
    nlohmann-json3-dev fonts-noto-cjk)
# What the tests need on top.
MEMCARD_TEST_PACKAGES=(libgtest-dev clang-format
    xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick
    openbox weston qt6-wayland wl-clipboard
    desktop-file-utils appstream dpkg-dev man-db bash-completion shared-mime-info libglib2.0-bin
    clang libclang-rt-14-dev)

# What ./test windows needs: the cross compiler, wine to run its programs, GoogleTest's sources
# to build with that compiler, nlohmann-json (header-only, used as it is), and for the windows'
# scenarios a private X server, xdotool, the clipboard, ImageMagick, jq (to read cardconv's JSON)
# and a font with kana and kanji (wine has none of Windows' Japanese fonts); unzip to check the
# zip and NSIS to make the setup program; the compiler and libcrypto of this machine for the
# simulated card reader the COM port leads to.
MEMCARD_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest
    nlohmann-json3-dev xvfb xauth xdotool xclip x11-utils x11-xserver-utils imagemagick jq
    fonts-noto-cjk unzip nsis g++ libssl-dev)

memcard_install_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Please install: ${missing[*]}" >&2
        return 1
    fi
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
}

# memcard_build FOLDER BUILD_TYPE [CMAKE OPTIONS...] [-- BUILD OPTIONS...]: configures every time
# (it is cheap), so that an option a script adds reaches a build folder that already exists, then
# builds incrementally: everything, or what the build options after "--" name (--target NAME).
memcard_build() {
    local folder=$1 type=$2 configure=() build=()
    shift 2
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        configure+=("$1")
        shift
    done
    [ $# -eq 0 ] || build=("${@:2}")
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${configure[@]}" >&2
    cmake --build "$folder" --parallel "${build[@]}" >&2
}
