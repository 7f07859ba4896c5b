// Tells Keystrel which application is in front: GNOME Shell offers no
// interface for it, so this extension reports each focus change as a signal
// on the session bus (io.keystrel.FocusWatch1.FocusChanged: window class,
// window instance, desktop-entry id without ".desktop"), and answers Current.
import GLib from 'gi://GLib';
import Gio from 'gi://Gio';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const PATH = '/io/keystrel/FocusWatch';
const INTERFACE = `
<node>
  <interface name="io.keystrel.FocusWatch1">
    <method name="Current">
      <arg type="s" direction="out" name="wm_class"/>
      <arg type="s" direction="out" name="wm_instance"/>
      <arg type="s" direction="out" name="app_id"/>
    </method>
    <signal name="FocusChanged">
      <arg type="s" name="wm_class"/>
      <arg type="s" name="wm_instance"/>
      <arg type="s" name="app_id"/>
    </signal>
  </interface>
</node>`;

export default class KeystrelFocusExtension extends Extension {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, PATH);
        this._focus = global.display.connect('notify::focus-window', () => {
            this._object.emit_signal('FocusChanged', new GLib.Variant('(sss)', this.Current()));
        });
    }

    disable() {
        global.display.disconnect(this._focus);
        this._object.unexport();
        this._object = null;
    }

    Current() {
        const window = global.display.focus_window;
        if (!window)
            return ['', '', ''];
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        const id = app ? (app.get_id() ?? '').replace(/\.desktop$/, '') : '';
        return [window.get_wm_class() ?? '', window.get_wm_class_instance() ?? '', id];
    }
}
