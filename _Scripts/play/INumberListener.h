#pragma once
// A number field that on-screen "Num" buttons type into (the online search's number pad).
#include <string_view>

class INumberListener {
public:
    virtual ~INumberListener() = default;
    virtual void EnterNumber(std::string_view key) = 0;
};
