// Files dropped on a control from the desktop or a file manager.
#pragma once

#include "Controls.h"

#include <QStringList>
#include <functional>

using TDropFilesEvent = std::function<void(TControl* Sender, const QStringList& Files, const TPoint& Pos)>;

// Lets Control take files dropped on it: Handler gets the local files (never
// other addresses) and the client point of the drop. A null handler stops it.
void DragAcceptFiles(TControl* Control, TDropFilesEvent Handler);
