/*
 * Registers the widget classes, with their delegate, interface and nested types, in the image
 * passed in.
 */
#include "game/meshes/widgets/WidgetsAssembly.h"

#include "game/meshes/widgets/DragButton.h"
#include "game/meshes/widgets/FittedRow.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "game/meshes/widgets/TrayEndPlate.h"
#include "game/meshes/widgets/WidgetState.h"

void RegisterWidgetClasses(Managed::Image* image)
{
    // The delegate and the typed call come ahead of WidgetState, whose fields use them; likewise
    // the handlers nested in ModalPanel precede it, and ScrollSample precedes the tray that keeps
    // a list of it. A class added to the widgets needs its own line here to be registered with
    // them.
    Managed::RegisterClass<InputEventHandler>(image);
    Managed::RegisterClass<TypedStaticCall>(image);
    Managed::RegisterClass<WidgetState>(image);
    Managed::RegisterClass<ModalPanel::HiddenHandler>(image);
    Managed::RegisterClass<ModalPanel::ShownHandler>(image);
    Managed::RegisterClass<ModalPanel>(image);
    Managed::RegisterClass<IDragButtonListener>(image);
    Managed::RegisterClass<DragButton>(image);
    Managed::RegisterClass<ScrollingButtonTray::ScrollSample>(image);
    Managed::RegisterClass<ScrollingButtonTray>(image);
    Managed::RegisterClass<TrayEndPlate>(image);
    Managed::RegisterClass<ItemGrid>(image);
    Managed::RegisterClass<NameComparer>(image);
    Managed::RegisterClass<FittedRow>(image);
}
