#include "app/data/LanguageId.h"

#include <atomic>

namespace {

// English until start-up settles the language.
std::atomic<int> g_languageId{1033};

}  // namespace

int CurrentLanguageId() { return g_languageId.load(std::memory_order_relaxed); }

void SetCurrentLanguageId(int id) { g_languageId.store(id, std::memory_order_relaxed); }
