#pragma once
// The names of the Data folder's files, as the player opens them and as files refer to
// each other. Level i > 0 is "level<i-1>" with "sharedassets<i>.assets".

// The global managers and the first scene.
constexpr const char* kMainDataFileName = "mainData";
// The built-in resources: the name files use for it, and the file in the data folder.
constexpr const char* kDefaultResourcesPathName = "library/zozez default resources";
constexpr const char* kDefaultResourcesFileName = "zozez default resources";
// The extra built-in resources (the same text is its path in the data folder).
constexpr const char* kExtraResourcesPathName = "Resources/zozez_builtin_extra";
// The prefabs the global managers reach (the resources' game objects) and what they reach.
constexpr const char* kResourcesAssetsFileName = "resources.assets";
