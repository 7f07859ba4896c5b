/*
 * Serves the tray icon's context menu as a com.canonical.dbusmenu object: Export parses the
 * introspection XML and registers kVTable with this TrayMenu as user data, and GDBus then routes
 * each incoming call to CallMethod or GetProperty. CallMethod answers layout and property queries
 * by building GVariant trees from Entries(), and hands Event and EventGroup calls to OnEvent,
 * which passes "clicked" ids to the chosen callback. The entry list is fixed at construction, so
 * every answer reports the same layout revision.
 */
#include "platform/TrayMenu.h"

#include <gio/gio.h>

#include <cstring>

namespace platform {
namespace {

// GDBus checks each incoming call's arguments against these signatures before CallMethod runs,
// which is why the g_variant_get format strings there can assume the exact types.
constexpr const char* kMenuXml =
    "<node><interface name='com.canonical.dbusmenu'>"
    "<method name='GetLayout'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='u' direction='out'/><arg type='(ia{sv}av)' direction='out'/></method>"
    "<method name='GetGroupProperties'><arg type='ai' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a(ia{sv})' direction='out'/></method>"
    "<method name='GetProperty'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<method name='Event'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='in'/><arg type='u' direction='in'/></method>"
    "<method name='EventGroup'><arg type='a(isvu)' direction='in'/><arg type='ai' direction='out'/></method>"
    "<method name='AboutToShow'><arg type='i' direction='in'/><arg type='b' direction='out'/></method>"
    "<method name='AboutToShowGroup'><arg type='ai' direction='in'/><arg type='ai' direction='out'/>"
    "<arg type='ai' direction='out'/></method>"
    "<signal name='ItemsPropertiesUpdated'><arg type='a(ia{sv})'/><arg type='a(ias)'/></signal>"
    "<signal name='LayoutUpdated'><arg type='u'/><arg type='i'/></signal>"
    "<signal name='ItemActivationRequested'><arg type='i'/><arg type='u'/></signal>"
    "<property name='Version' type='u' access='read'/>"
    "<property name='TextDirection' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconThemePath' type='as' access='read'/>"
    "</interface></node>";

// Layout revision returned by every GetLayout; it can stay constant because entries_ is only set
// by the constructor.
constexpr guint32 kRevision = 1;

// Releases the node info parsed in Export on both of its return paths.
struct NodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};

// Linear search over the entries; with duplicate ids the first entry wins. Null when no entry has
// the id.
const TrayMenuEntry* Find(const TrayMenu& menu, int id) {
  for (const auto& e : menu.Entries())
    if (e.id == id) return &e;
  return nullptr;
}

// Builds a floating a{sv}; the "@" in the callers' g_variant_new formats consumes it. Every item
// is reported as enabled and visible.
GVariant* ItemProperties(const TrayMenuEntry& entry) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&b, "{sv}", "label", g_variant_new_string(entry.label.c_str()));
  g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(TRUE));
  g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
  return g_variant_builder_end(&b);
}

// Root (id 0) properties; "children-display" = "submenu" tells the host the root holds the items.
GVariant* RootProperties() {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
  return g_variant_builder_end(&b);
}

// A leaf layout: id, properties and an empty children array, since the menu is flat.
GVariant* ItemLayout(const TrayMenuEntry& entry) {
  return g_variant_new("(i@a{sv}@av)", entry.id, ItemProperties(entry), g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
}

// Depth 0 asks for the node alone, so the children array stays empty; -1 or any other depth
// includes the one level of items. For example, depth 0 gives (0, {children-display: submenu},
// []).
GVariant* RootLayout(const TrayMenu& menu, int depth) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (depth != 0)
    for (const auto& e : menu.Entries()) g_variant_builder_add(&children, "v", ItemLayout(e));
  return g_variant_new("(i@a{sv}@av)", 0, RootProperties(), g_variant_builder_end(&children));
}

// `data` is the TrayMenu that Export registered. Each branch must finish the invocation exactly
// once, either with a value or with an error.
void CallMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto* menu = static_cast<TrayMenu*>(data);
  if (std::strcmp(method, "GetLayout") == 0) {
    gint32 parent = 0, depth = -1;
    // The property-name filter is skipped with nullptr, so every reply carries all of an item's
    // properties whatever was asked for.
    g_variant_get(params, "(ii^a&s)", &parent, &depth, nullptr);
    GVariant* layout = nullptr;
    // Parent 0 is the root; any other id returns that item's leaf layout, and an unknown id
    // returns a D-Bus error instead of a layout.
    if (parent == 0) {
      layout = RootLayout(*menu, depth);
    } else if (const auto* e = Find(*menu, parent)) {
      layout = ItemLayout(*e);
    } else {
      g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error", "no such item");
      return;
    }
    // The reply is (revision, layout); "@" takes over the floating layout built above.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", kRevision, layout));
  } else if (std::strcmp(method, "GetGroupProperties") == 0) {
    GVariantIter* ids = nullptr;
    // The iterator comes from g_variant_get and has to be freed, which happens after the loop
    // below.
    g_variant_get(params, "(ai^a&s)", &ids, nullptr);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 id = 0;
    // An empty id list means every item. Otherwise unknown ids are skipped silently: ids [3, 99]
    // with only item 3 present return one tuple.
    const bool all = g_variant_iter_n_children(ids) == 0;
    if (all) {
      for (const auto& e : menu->Entries()) g_variant_builder_add(&b, "(i@a{sv})", e.id, ItemProperties(e));
    } else {
      while (g_variant_iter_next(ids, "i", &id))
        if (const auto* e = Find(*menu, id)) g_variant_builder_add(&b, "(i@a{sv})", e->id, ItemProperties(*e));
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
  } else if (std::strcmp(method, "GetProperty") == 0) {
    gint32 id = 0;
    const gchar* name = nullptr;
    // "&s" borrows the name from params, so it is only valid for the duration of this call.
    g_variant_get(params, "(i&s)", &id, &name);
    const auto* e = Find(*menu, id);
    // Only "label" can be read here; "enabled", "visible" and the root id 0 all give the error.
    if (!e || std::strcmp(name, "label") != 0) {
      g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error", "no such property");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", g_variant_new_string(e->label.c_str())));
  } else if (std::strcmp(method, "Event") == 0) {
    gint32 id = 0;
    const gchar* eventId = nullptr;
    // The event data variant and the timestamp are skipped by passing nullptr.
    g_variant_get(params, "(i&svu)", &id, &eventId, nullptr, nullptr);
    // Unlike EventGroup, an unknown id is not reported; the reply is empty either way.
    menu->OnEvent(id, eventId);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (std::strcmp(method, "EventGroup") == 0) {
    GVariantIter* events = nullptr;
    g_variant_get(params, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const gchar* eventId = nullptr;
    // Each event is delivered in order, and the ids OnEvent rejects are collected for the reply's
    // error array.
    while (g_variant_iter_next(events, "(i&svu)", &id, &eventId, nullptr, nullptr))
      if (!menu->OnEvent(id, eventId)) g_variant_builder_add(&errors, "i", id);
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
  } else if (std::strcmp(method, "AboutToShow") == 0) {
    // False means the host need not refetch anything before showing; the menu never changes.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (std::strcmp(method, "AboutToShowGroup") == 0) {
    // Both arrays are empty: no item needs updating and no id is in error.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

// Read-only values for the interface's four properties; any other name yields nullptr.
GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                      gpointer) {
  if (std::strcmp(name, "Version") == 0) return g_variant_new_uint32(3);
  if (std::strcmp(name, "TextDirection") == 0) return g_variant_new_string("ltr");
  if (std::strcmp(name, "Status") == 0) return g_variant_new_string("normal");
  if (std::strcmp(name, "IconThemePath") == 0) return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

// No set handler, because every property in kMenuXml is read-only.
const GDBusInterfaceVTable kVTable = {CallMethod, GetProperty, nullptr, {}};

}  // namespace

unsigned TrayMenu::Export(GDBusConnection* connection, const char* path) {
  // The XML is parsed again on every Export call.
  std::unique_ptr<GDBusNodeInfo, NodeInfoUnref> info(g_dbus_node_info_new_for_xml(kMenuXml, nullptr));
  // A parse failure returns 0, the same value g_dbus_connection_register_object returns on
  // failure, so callers treat both cases alike.
  if (!info) return 0;
  // interfaces[0] is the only interface in kMenuXml. `this` is passed with no free function, so
  // the menu must outlive the registration and has to be unregistered before it is destroyed.
  return g_dbus_connection_register_object(connection, path, info->interfaces[0], &kVTable, this, nullptr, nullptr);
}

bool TrayMenu::OnEvent(int id, const char* eventId) {
  // The id must name an entry; root id 0 is rejected unless some entry uses id 0.
  if (!Find(*this, id)) return false;
  // Only "clicked" reaches chosen_. Other event kinds still return true, and an empty chosen_ is
  // skipped. The call runs on the thread that serves the connection.
  if (eventId && std::strcmp(eventId, "clicked") == 0 && chosen_) chosen_(id);
  return true;
}

}  // namespace platform
