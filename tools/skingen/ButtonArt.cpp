// Push-button strips (normal, hover, pressed, disabled) and the 8-frame check and radio
// boxes (frames 0-3 unchecked, 4-7 checked, same state order).
#include <string>

#include "Glyphs.h"
#include "Skin.h"
#include "Strip.h"
#include "Style.h"

namespace skingen {
namespace {

using namespace style;

// A text button face, stretched or nine-gridded by the control over its rectangle.
void FaceFrame(const Painter& p, int state, double w, double h) {
  // The radius 4 is shared by the fill, the border and the top light's inset, so the light stops
  // where the corners begin to curve.
  const double r = 4;
  switch (state) {
    case kHover:
      p.FillRoundRect(0, 0, w, h, r, kSurfaceHover);
      p.StrokeRoundRect(0, 0, w, h, r, 1, kAccent);
      break;
    case kPressed:
      p.FillRoundRect(0, 0, w, h, r, kAccent);
      p.StrokeRoundRect(0, 0, w, h, r, 1, kAccentPressed);
      break;
    case kDisabled:
      p.FillRoundRect(0, 0, w, h, r, kDisabledFill);
      p.StrokeRoundRect(0, 0, w, h, r, 1, kDisabledLine);
      break;
    default:
      p.FillRoundRect(0, 0, w, h, r, kSurface);
      p.StrokeRoundRect(0, 0, w, h, r, 1, kLine);
      break;
  }
  // Only normal and hover faces get the light; for w = 120 it runs from x 4 to 116, one unit row
  // just below the 1-unit border.
  if (state != kDisabled && state != kPressed) {
    // A faint top light gives the face some depth without a gradient to stretch.
    cairo_rectangle(p.Cr(), r, 1, w - 2 * r, 1);
    p.Color(kWhite, 0.06);
    cairo_fill(p.Cr());
  }
}

// Window buttons of the title bands: glyph only until hovered.
void WindowButton(SkinOutput& out, const std::string& name, Glyph glyph, bool danger) {
  // The 16-unit glyph placed at 7 leaves 7 units each side of the 30-unit cell; pen 2.0 is in
  // glyph design units, about 1.33 logical units at this size.
  const int size = 30;
  Surface s = DrawStrip(size, size, 4, [&](const Painter& p, int state, double w, double h) {
    // Only hover and pressed paint a plate, inset 2 units; danger buttons turn to the accent
    // colour on hover.
    if (state == kHover) p.FillRoundRect(2, 2, w - 4, h - 4, 4, danger ? kAccent : kBand);
    if (state == kPressed) p.FillRoundRect(2, 2, w - 4, h - 4, 4, kAccentPressed);
    // Normal is muted, disabled greyed, and hover and pressed draw white over their plate.
    const Rgb c = state == kNormal ? kTextMuted : state == kDisabled ? kDisabledText : kWhite;
    DrawGlyph(p, glyph, 7, 7, 16, c, 1.0, 2.0);
  });
  out.SavePng(std::string(SkinOutput::SkinFolder()) + name, s, 4);
}

// Small square icon buttons of lists (20 x 20).
void IconButton(SkinOutput& out, const std::string& name, Glyph glyph) {
  const int size = 20;
  // The glyph box 2..18 is centred in the 20-unit cell; pen 2.2 design units is about 1.47 logical
  // units.
  Surface s = DrawStrip(size, size, 4, [&](const Painter& p, int state, double w, double h) {
    if (state == kHover) p.FillRoundRect(0, 0, w, h, 3, kBand);
    if (state == kPressed) p.FillRoundRect(0, 0, w, h, 3, kAccent);
    const Rgb c = state == kNormal ? kTextMuted : state == kDisabled ? kDisabledText : kWhite;
    DrawGlyph(p, glyph, 2, 2, 16, c, 1.0, 2.2);
  });
  out.SavePng(std::string(SkinOutput::SkinFolder()) + name, s, 4);
}

// Fill of a checked box and, in RadioBoxes, the ring and inner dot of a checked radio, chosen per
// state.
Rgb CheckFill(int state) {
  switch (state) {
    case kHover: return kAccentHover;
    case kPressed: return kAccentPressed;
    case kDisabled: return kDisabledLine;
    default: return kAccent;
  }
}

// Border of an unchecked box or radio; the normal state and any unlisted value fall to the fixed
// grey.
Rgb UncheckedBorder(int state) {
  switch (state) {
    case kHover: return kAccent;
    case kPressed: return kAccentHover;
    case kDisabled: return kDisabledLine;
    default: return Rgb::Hex(0x7A7A7A);
  }
}

void CheckBoxes(SkinOutput& out) {
  // The box is drawn at a fixed 16 x 16, inset 2 units inside the 20-unit frame, so the width and
  // height arguments go unused. frame % 4 picks the state and frame >= 4 the checked half: frame 6
  // is state 2 with the check mark.
  Surface s = DrawStrip(20, 20, 8, [](const Painter& p, int frame, double, double) {
    const int state = frame % 4;
    const bool checked = frame >= 4;
    if (checked) {
      p.FillRoundRect(2, 2, 16, 16, 3, CheckFill(state));
      // The check shares the box 2..18 and uses a heavier 2.6 pen.
      DrawGlyph(p, Glyph::Check, 2, 2, 16, state == kDisabled ? kDisabledText : kWhite, 1.0, 2.6);
    } else {
      p.FillRoundRect(2, 2, 16, 16, 3, state == kDisabled ? kDisabledFill : kField);
      p.StrokeRoundRect(2, 2, 16, 16, 3, 1.5, UncheckedBorder(state));
    }
  });
  out.SavePng(std::string(SkinOutput::SkinFolder()) + "btn_checkbox.png", s, 8);
}

void RadioBoxes(SkinOutput& out) {
  Surface s = DrawStrip(20, 20, 8, [](const Painter& p, int frame, double, double) {
    const int state = frame % 4;
    const bool checked = frame >= 4;
    cairo_t* cr = p.Cr();
    // Radius 7.75 with a 1.5 pen centred on the path reaches 8.5 from the centre, so the ring
    // spans 1.5 to 18.5 inside the 20-unit frame.
    p.Circle(10, 10, 7.75);
    p.Color(state == kDisabled ? kDisabledFill : kField);
    // fill_preserve keeps the circle path, so the same path is stroked as the border next.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    p.Color(checked ? CheckFill(state) : UncheckedBorder(state));
    cairo_stroke(cr);
    // A checked radio keeps the field-coloured interior and adds a 4.2-radius dot in the check
    // colour inside the ring.
    if (checked) {
      p.Circle(10, 10, 4.2);
      p.Color(CheckFill(state));
      cairo_fill(cr);
    }
  });
  out.SavePng(std::string(SkinOutput::SkinFolder()) + "btn_radiobox.png", s, 8);
}

}  // namespace

void DrawButtons(SkinOutput& out) {
  const std::string skin = SkinOutput::SkinFolder();
  // The 120 x 36 apply face carries no glyph; its strip holds just the four faces.
  out.SavePng(skin + "btn_apply.png",
              DrawStrip(120, 36, 4, [](const Painter& p, int k, double w, double h) {
                FaceFrame(p, k, w, h);
              }),
              4);
  out.SavePng(skin + "btn_openfile.png",
              DrawStrip(30, 30, 4, [](const Painter& p, int k, double w, double h) {
                FaceFrame(p, k, w, h);
                // The 18-unit folder at 6 is centred in the 30-unit cell and coloured by the same
                // state rule as the window and icon buttons.
                DrawGlyph(p, Glyph::Folder, 6, 6, 18,
                          k == kDisabled ? kDisabledText : k == kNormal ? kTextMuted : kWhite);
              }),
              4);

  // Both close buttons take the danger hover; the others hover in the band colour.
  WindowButton(out, "main_sysbtn_close.png", Glyph::Close, true);
  WindowButton(out, "main_sysbtn_min.png", Glyph::Minimise, false);
  WindowButton(out, "main_sysbtn_website.png", Glyph::Globe, false);
  WindowButton(out, "sysbtn_close.png", Glyph::Close, true);

  IconButton(out, "imgbtn_add.png", Glyph::Plus);
  IconButton(out, "imgbtn_del.png", Glyph::Trash);
  IconButton(out, "imgbtn_edit.png", Glyph::Pencil);
  IconButton(out, "imgbtn_reset.png", Glyph::Reset);
  IconButton(out, "imgbtn_import.png", Glyph::Import);
  IconButton(out, "imgbtn_export.png", Glyph::Export);
  IconButton(out, "imgbtn_link.png", Glyph::Link);
  // Glyphs may repeat under different file names: the trash serves both imgbtn_del and
  // btn_record_del.
  IconButton(out, "btn_record_del.png", Glyph::Trash);
  IconButton(out, "btn_record_up.png", Glyph::ChevronUp);
  IconButton(out, "btn_record_down.png", Glyph::ChevronDown);

  CheckBoxes(out);
  RadioBoxes(out);
}

}  // namespace skingen
