# The selector's six source/target pairs, as its scenarios press them: source, target, and the
# caption of the converter window the pair starts. The toggles' points are the scenario's own.
SELECTOR_PAIRS=(
    "BLEEM VGS Bleem! to Virtual Game Station [Batch Conversion]"
    "BLEEM DEXDRIVE Bleem! to DexDrive [Batch Conversion]"
    "VGS BLEEM Virtual Game Station to Bleem!"
    "VGS DEXDRIVE Virtual Game Station to DexDrive [Batch Conversion]"
    "DEXDRIVE BLEEM DexDrive to bleem! [Batch Conversion]"
    "DEXDRIVE VGS DexDrive to Virtual Game Station [Batch Conversion]"
)
