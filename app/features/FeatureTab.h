// The tabs of the main window's strip, by position. Pages say which one they fill.
#pragma once

enum class FeatureTab { Home = 0, Keys = 1, Macros = 2, Lighting = 3, Settings = 4 };
inline constexpr int kFeatureTabCount = 5;
