// How the interface language is settled at start; the id itself is a data fact.
#pragma once

#include "app/data/LanguageId.h"

// The user's default interface language mapped to the two the program
// offers: 2052 stays 2052, anything else becomes 1033.
int DefaultInterfaceLanguage();

// The start-up rule: the stored "LCID"; when nothing is stored (0), the
// default interface language, which is then stored. Sets and returns
// CurrentLanguageId.
int SettleLanguageAtStart();
