// PNG decoding of any bytes, in both row orders.
#include "engine/io/Png.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    for (kvx::PngRows rows : {kvx::PngRows::TopFirst, kvx::PngRows::BottomFirst}) {
        const kvx::PngImage image = kvx::Png::Decode({data, size}, rows);
        // There is no separate test for a refused input, so its image must fit the rule too: with
        // no pixels, the width or the height has to be zero.
        fuzz::Check(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                    "a decoded image holds width x height RGBA pixels");
    }
    return 0;
}
