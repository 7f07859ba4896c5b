// Registers a control class with the factories from a file-scope object in the class's
// own source:  const ControlRegistrar g_registrar(L"MText", ConstructControl<MText>);
// ConstructControl passes the title only to classes whose constructor takes one.
#pragma once

#include <korinui/ControlFactory.h>

#include <type_traits>

template <class T>
MControl* ConstructControl(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled) {
  if constexpr (std::is_constructible_v<T, MObject*, UINT, CRect, const wchar_t*, BOOL, BOOL>)
    return new T(parent, id, rect, title, visible, enabled);
  else
    return new T(parent, id, rect, visible, enabled);
}

struct ControlRegistrar {
  ControlRegistrar(const wchar_t* className, ControlCreator creator) { ControlFactory::Register(className, creator); }
};
