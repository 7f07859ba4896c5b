/*
 * Stateless drawing and layout helpers shared by the controls: nine-slice image drawing, alignment
 * of content in a box, and fitting text by shrinking the font.
 */
#include <korinui/MRender.h>

#include <algorithm>

void MRender::DrawImageFrame(Painter& g, const MImage* image, const CRect& rect, int sx, int sy, int sw,
                             int sh, int c) {
  // Nothing is drawn for a null image, an empty target or an empty source area.
  if (!image || rect.IsRectEmpty() || sw <= 0 || sh <= 0) return;
  if (c < 0) c = 0;
  int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // Columns and rows of source and target: [start, start + c), middle, [end - c, end).
  int sxs[4] = {sx, sx + c, sx + sw - c, sx + sw};
  // With a 30 px wide source and c = 6 the source columns are sx, sx+6, sx+24, sx+30: corners keep
  // their size, edges stretch in one direction and the centre in both.
  int sys[4] = {sy, sy + c, sy + sh - c, sy + sh};
  int dxs[4] = {l, l + c, r - c, r};
  int dys[4] = {t, t + c, b - c, b};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      g.DrawImage(*image, CRect(dxs[col], dys[row], dxs[col + 1], dys[row + 1]),
                  CRect(sxs[col], sys[row], sxs[col + 1], sys[row + 1]), 255, false);
}

// A horizontal value of 1 centres and 2 right-aligns, a vertical value of 4 centres and 8
// bottom-aligns; any other value leaves 0. Width 100 with content 40 centred gives x = 30.
CPoint MRender::GetOriginPoint(int width, int height, int cw, int ch, UINT h, UINT v) {
  CPoint p;
  if (h == 1) p.x = (width - cw) / 2;
  else if (h == 2) p.x = width - cw;
  if (v == 4) p.y = (height - ch) / 2;
  else if (v == 8) p.y = height - ch;
  return p;
}

CPoint MRender::GetOriginPoint(CRect rect, int cw, int ch, UINT h, UINT v) {
  CPoint p = GetOriginPoint(rect.Width(), rect.Height(), cw, ch, h, v);
  // The rectangle form adds the rectangle's corner and 2 more pixels down.
  return CPoint(rect.left + p.x, rect.top + p.y + 2);
}

void MRender::CheckAlphaColor(DWORD& colour) {
  // A colour whose three colour bytes are all zero becomes RGB(0, 0, 1), keeping its top byte.
  if ((colour & 0x00FFFFFFu) == 0) colour = (colour & 0xFF000000u) | RGB(0, 0, 1);
}

TextFormat MRender::FitFormat(TextFormat format, const CString& text, int width, int smallestPx) {
  while (format.sizePx > smallestPx && Painter::MeasureText(text, format).cx > width) --format.sizePx;
  return format;
}

// Single-line sizes are tried first, then wrapped sizes that must fit both width and height; with
// size 12 and smallest 9 both passes try 12 to 10, and the last resort is 9 px, wrapped. A size
// already at or below the smallest is tried once on one line, then returned as it is, wrapped.
TextFormat MRender::FitCaption(TextFormat format, const CString& text, CSize box, int smallestPx) {
  format.wrap = false;
  const int size = format.sizePx;
  for (int px = size; px >= std::min(size, smallestPx + 1); --px) {
    format.sizePx = px;
    if (Painter::MeasureText(text, format).cx <= box.cx) return format;
  }
  format.wrap = true;
  for (int px = size; px > smallestPx; --px) {
    format.sizePx = px;
    const CSize wrapped = Painter::MeasureText(text, format, box.cx);
    if (wrapped.cx <= box.cx && wrapped.cy <= box.cy) return format;
  }
  format.sizePx = std::min(size, smallestPx);
  return format;
}

void MRender::FillSolidRect(Painter& g, const CRect& rect, COLORREF c) {
  // The COLORREF's red, green and blue are moved into ARGB order with full alpha.
  g.FillRect(rect, 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}
