# Shared by the selector's scenarios on both front ends: the six source/target pairs as they
# press them (source, target, and the caption of the converter window the pair starts; the
# toggles' points are each scenario's own), and the check that a pair started its converter.
SELECTOR_PAIRS=(
    "BLEEM VGS Bleem! to Virtual Game Station [Batch Conversion]"
    "BLEEM DEXDRIVE Bleem! to DexDrive [Batch Conversion]"
    "VGS BLEEM Virtual Game Station to Bleem!"
    "VGS DEXDRIVE Virtual Game Station to DexDrive [Batch Conversion]"
    "DEXDRIVE BLEEM DexDrive to bleem! [Batch Conversion]"
    "DEXDRIVE VGS DexDrive to Virtual Game Station [Batch Conversion]"
)

# The converter window a pair starts, then that converter ended again.
expect_converter() {
    local caption=$1 id pid
    id=$(e2e_wait_window "$(e2e_title "$caption")")
    pid=$(xdotool getwindowpid "$id")
    kill "$pid"
    e2e_wait_gone "$id"
}
