/*
 * Builds a storable level: the names are moved in, both areas are only read and compressed, and
 * all other fields keep their defaults.
 */
#include "_Scripts/data/LevelFile.h"

#include "_Scripts/data/SaveLoad.h"

LevelFile::LevelFile(std::string levelName_, std::string creator_, std::string creatorGuid_, const LevelData& main,
                     const LevelData& sub)
    : levelName(std::move(levelName_)),
      creator(std::move(creator_)),
      creatorGuid(std::move(creatorGuid_)),
      mainData(SaveLoad::CompressLevelData(main)),
      subData(SaveLoad::CompressLevelData(sub)) {}
