#pragma once
// The tool help table of the item palette: one or two sentences per tool, in the
// language that is current when the scene hub first starts, and the English-to-Japanese
// table of tool names. Filled once per run from the asset folder "Information".
#include <string>
#include <string_view>

#include "_Scripts/data/JsonBinding.h"
#include "_Scripts/data/OrderedDictionary.h"

// One row of the help data: a tool's names and help texts in both languages. A row
// without help text (the eraser) only names the tool.
class InformationRow {
public:
    std::string tool;
    std::string toolJ;
    std::string info;
    std::string infoJ;

    static auto Members() {
        return std::make_tuple(Json::Field("tool", &InformationRow::tool), Json::Field("toolJ", &InformationRow::toolJ),
                               Json::Field("info", &InformationRow::info), Json::Field("infoJ", &InformationRow::infoJ));
    }
};

class Information {
public:
    Information() = delete;

    static bool initialized;
    static OrderedDictionary<std::string, std::string> info;  // tool name -> help text
    static OrderedDictionary<std::string, std::string> toJ;   // English tool name -> Japanese

    // Once per run: the Japanese rows when the advertising component says Japanese,
    // else the English rows.
    static void InitializeInfo();
    // The Japanese rows (keyed by Japanese tool names) and the name table.
    static void InitializeInfoJ();
    // The help text of a tool name; empty when the table has none.
    static std::string GetInfo(std::string_view tool);
};
