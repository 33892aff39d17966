/*
 * Adds the runtime classes of the news records, the cache, the panel and the test scene to the
 * managed image the caller passes, with one call per class. A class added to this function's set
 * needs its own call here.
 */
#include "game/meshes/news/NewsAssembly.h"

#include "game/meshes/news/CloudTestScene.h"
#include "game/meshes/news/NewsCache.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRecords.h"

void RegisterNewsClasses(Managed::Image* image)
{
    Managed::RegisterClass<NewsGlyph>(image);
    Managed::RegisterClass<NewsAtlas>(image);
    Managed::RegisterClass<NewsFont>(image);
    Managed::RegisterClass<NewsImage>(image);
    Managed::RegisterClass<NewsItemData>(image);
    Managed::RegisterClass<NewsItem>(image);
    Managed::RegisterClass<NewsConfig>(image);
    Managed::RegisterClass<NewsCache>(image);
    Managed::RegisterClass<NewsPanel::StateHandler>(image);
    Managed::RegisterClass<PointerSample>(image);
    Managed::RegisterClass<NewsPanel>(image);
    Managed::RegisterClass<CloudTestScene>(image);
}
