// The help topic of each window (its "HelpContextID" property): F1 opens the help page at the
// anchor "topic-N" of the window that has the focus. Every number here has its anchor in each
// language's zelbrin.html (checked by the help test). Prompts take the topic of the window
// that asked.
#pragma once

namespace zb::HelpTopic {

constexpr int MainWindow = 1;
constexpr int AddMaterial = 30;
constexpr int ErrorWindow = 31;
constexpr int ErrorInformation = 32;

} // namespace zb::HelpTopic
