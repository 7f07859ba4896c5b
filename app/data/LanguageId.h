// The process-wide interface language id: 2052 (simplified Chinese) or 1033
// (English); other values only come from a hand-edited settings file.
// Any thread may read it (the worker reloads pages); the user-interface
// thread sets it.
#pragma once

int CurrentLanguageId();
void SetCurrentLanguageId(int id);
