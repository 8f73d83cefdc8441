// A drawing sent to the printer the program uses.
#pragma once

#include <QString>

#include <functional>

namespace print {
class GraphicJob;
}

namespace quintor {

// Nothing without a printer (its message); otherwise draw fills the job,
// behind the wait cursor when asked, and a job that fails says why.
void PrintGraphic(const QString& title, const std::function<void(print::GraphicJob&)>& draw, bool waitCursor = true);

}  // namespace quintor
