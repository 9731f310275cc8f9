#pragma once
// The pictures the dialogs share: their buttons' and their lists' icons, by key.
//
// Layer: dialogs.
#include "platform/ListView.h"

namespace dialogs {

// The icons by key ("Copy Settings", "Import", "Export", the list items' icons).
const platform::Image_List& Dialog_Images();

}  // namespace dialogs
