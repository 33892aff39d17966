#pragma once
// The progress store a player run left in its save folder (-savefolder): the encrypted
// store decrypted with the build's cipher, and the result of one level read from it; and a
// store written for a run to start from.

#include <map>
#include <string>

// The store's values by key, as texts; empty when the folder holds no store.
std::map<std::string, std::string> ReadSavedProgress(const std::string& saveFolder);

// A progress store holding these ints, written to the save folder as the game writes it; false
// when it could not be saved.
bool WriteSavedProgress(const std::string& saveFolder, const std::map<std::string, int>& ints);

// The value stored under key, or "<none>" when the store holds none (for readable failures).
std::string SavedValue(const std::map<std::string, std::string>& values, const std::string& key);

// A level's stored result: its stars, completed mark, the states of its objectives 0 (the
// completion), 1 and 2, and its best time (-1 when none is stored).
struct StoredLevel
{
    int stars = 0;
    int completed = 0;
    int states[3] = {};
    double bestTime = -1.0;
};

StoredLevel StoredResult(const std::map<std::string, std::string>& values, const std::string& level);
