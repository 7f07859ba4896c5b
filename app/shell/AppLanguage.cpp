/*
 * Settles the interface language at start: a stored id wins; otherwise the user's default is
 * mapped, stored and used.
 */
#include "app/shell/AppLanguage.h"

#include "app/shell/AppRegistry.h"
#include "platform/Locale.h"

int DefaultInterfaceLanguage() {
  return platform::UserDefaultUiLanguage() == 2052 ? 2052 : 1033;
}

int SettleLanguageAtStart() {
  int id = ReadLanguageId();
  if (id == 0) {
    id = DefaultInterfaceLanguage();
    SaveLanguageId(id);
  }
  SetCurrentLanguageId(id);
  return id;
}
