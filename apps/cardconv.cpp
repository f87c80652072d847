// cardconv: the converters on the command line, for scripts and for users without a desktop:
// every direction between the card files people have, one file, several or a folder, and what a
// card holds.

#include "cli/cardconv.h"
#include "core/native_io.h"

int main(int argc, char** argv) {
    return cli::RunCardconv(core::native::CommandLineArguments(argc, argv));
}
