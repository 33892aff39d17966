#pragma once
// PageScroller: moves its content sideways in whole screen widths, one page at a time.
// A finger drags the content; a release after more than a sixteenth of the screen width
// turns the page (a leftward drag forwards), and the content glides to the page's resting
// place. PageChanged carries (old page, new page). Main thread.

#include "managed/engine/Camera.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"

// void (int oldPage, int newPage)
class PageChangedHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(PageChangedHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class PageScroller : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PageScroller, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kGlideRate = 4.0F;
    static constexpr float kDragWorldDistance = 1.0F;
    static constexpr float kRestDistanceSquared = 0.00001F;

    ZZ_FIELD(ZozezEngine::Transform*, content);
    ZZ_FIELD(ZozezEngine::Vector3, lastTouch);
    ZZ_FIELD(ZozezEngine::Vector3, startTouch);
    ZZ_FIELD(ZozezEngine::Camera*, viewCamera);
    ZZ_FIELD(int32_t, currentPage);
    ZZ_FIELD(int32_t, pageCount);
    ZZ_PRIVATE_FIELD(PageChangedHandler*, PageChanged);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void add_PageChanged(PageChangedHandler* h);
    ZZ_METHOD(add_PageChanged);
    void remove_PageChanged(PageChangedHandler* h);
    ZZ_METHOD(remove_PageChanged);
    // A handler on the target's method of that name taking (int, int).
    static PageChangedHandler* MakeHandler(System::Object* target, const char* method);

    int32_t get_PageCount() { return pageCount; }
    ZZ_METHOD(get_PageCount);
    // ArgumentOutOfRangeException for n <= 0; a current page past the new end selects the last.
    void set_PageCount(int32_t n);
    ZZ_METHOD(set_PageCount);
    int32_t get_CurrentPage() { return currentPage; }
    ZZ_METHOD(get_CurrentPage);
    // A page in range other than the current one becomes current (PageChanged first); the
    // content glides there.
    void SelectPage(int32_t page);
    ZZ_METHOD(SelectPage);
    // As SelectPage, then the content rests on the page at once.
    void GoToPage(int32_t page);
    ZZ_METHOD(GoToPage);
    ZozezEngine::Vector3 PagePosition(int32_t page);
    ZZ_METHOD(PagePosition);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

private:
    void ChangePage(int32_t page);
};
