// State of the main window frame (controls kept by id, selected tab).
#pragma once

struct KeyboardFrame {};
