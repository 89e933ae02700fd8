// Makes our hand-painted controls visible to assistive technology: the month
// grid as a table of cells, a picture control as a graphic under its
// accessible name. The application installs this at start; tests that build
// controls without the application call it themselves.
#pragma once

namespace platform {

void installAccessibility();

} // namespace platform
