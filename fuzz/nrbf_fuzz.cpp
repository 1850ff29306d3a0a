// The MS-NRBF reader and its JSON view, on any byte stream.
#include "engine/io/Nrbf.h"
#include "engine/io/Utf8.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::BeginInput();
    std::string error;
    const std::optional<kvx::NrbfDocument> doc = kvx::NrbfReader::Read({data, size}, error);
    if (!doc) return 0;
    if (std::optional<std::string> json = kvx::NrbfReader::ToJson(doc->Root(), error))
        fuzz::Check(kvx::Utf8::IsValid(*json), "the JSON of a graph is UTF-8");
    return 0;
}
