#pragma once
// What a window shows of its texts, as a user sees it once it is laid out and
// shown: every label, button, group title, list item and grid cell must show
// whole. CutTexts lists each text that is cut by its control, by a parent or
// by the window's edge, covered by a control beside it, broken inside a word
// (a wrapped label may break only at a space), or a control that runs past
// the edge of its parent. Each entry reads "window.control "text" why".

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

std::vector<std::string> CutTexts(const QWidget& window);

// The entries one per line, for a test's failure message.
std::string Lines(const std::vector<std::string>& entries);

} // namespace testsupport
