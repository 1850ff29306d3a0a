/*
 * Fills the help and name tables from one row list on the first InitializeInfo call, then answers
 * lookups from memory. The language flag read at that call decides which names key the help table,
 * so GetInfo expects tool names in that language.
 */
#include "_Scripts/data/Information.h"

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"

bool Information::initialized = false;
OrderedDictionary<std::string, std::string> Information::info;
OrderedDictionary<std::string, std::string> Information::toJ;

void Information::InitializeInfo() {
    if (initialized) return;
    if (GameVar::adManager && GameVar::adManager->japanese) {
        InitializeInfoJ();
        return;
    }
    for (const InformationRow& row : AssetCatalogue::LoadList<InformationRow>(AssetCatalogue::kInformation))
        if (!row.info.empty()) info.Set(row.tool, row.info);
    initialized = true;
}

void Information::InitializeInfoJ() {
    for (const InformationRow& row : AssetCatalogue::LoadList<InformationRow>(AssetCatalogue::kInformation)) {
        if (!row.infoJ.empty()) info.Set(row.toolJ, row.infoJ);
        // Set even for a row without help text, so its name can still be translated.
        toJ.Set(row.tool, row.toolJ);
    }
    initialized = true;
}

std::string Information::GetInfo(std::string_view tool) {
    const std::string* text = info.Find(std::string(tool));
    return text ? *text : std::string();
}
