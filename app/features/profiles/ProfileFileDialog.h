// Choosing a profile file: the desktop's file dialog through the portal, or,
// where there is none, the program's own path dialog. The main window stays
// drawn and stays disabled while either is open, as under any modal dialog.
// User-interface thread.
#pragma once

#include <optional>
#include <string>

#include "app/features/profiles/ProfileListView.h"

class PageHost;

// Save (filter "Profile (*.xml)", `suggestedName` offered) or open (filter
// "Custom Key (*.xml)"). nullopt when the user cancelled. The desktop's dialog
// asks before replacing the file it returns; the program's own does not.
std::optional<ChosenFile> ChooseProfileFile(PageHost& host, bool save, const std::wstring& suggestedName);
