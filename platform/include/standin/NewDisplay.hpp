// Stand-in for the parts of Archicad's drawing layer that the add-on uses:
// GS::Point, Gfx::Color and the native drawing context of a user item
// (NewDisplay). Written from the documented call forms; the inner working is
// this project's own (platform/dg: the context records what is drawn and
// renders it with cairo).
//
// Coordinates are the user item's pixels as floats, origin at its top left,
// y downwards. SetForeColor colours lines, SetBackColor filled areas;
// MoveTo/LineTo stroke a path in the fore colour with the current line width,
// except between BeginPolygon and EndPolygon, where the path is filled in the
// back colour instead.
#pragma once

#include "standin/GSRoot.hpp"

#ifndef DG_DLL_EXPORT
#define DG_DLL_EXPORT __attribute__((visibility("default")))
#endif

namespace GS {

template <class T>
class Point {
  public:
    Point() : x(), y() {}
    Point(T xIn, T yIn) : x(xIn), y(yIn) {}

    T GetX() const { return x; }
    T GetY() const { return y; }
    void SetX(T value) { x = value; }
    void SetY(T value) { y = value; }
    void Set(T xIn, T yIn) {
        x = xIn;
        y = yIn;
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }

    T x;
    T y;
};

}  // namespace GS

namespace Gfx {

// Four bytes: red, green, blue, alpha (255 is opaque).
class Color {
  public:
    Color() = default;
    Color(UInt8 r, UInt8 g, UInt8 b, UInt8 a = 0xFF) : red(r), green(g), blue(b), alpha(a) {}

    UInt8 GetRed() const { return red; }
    UInt8 GetGreen() const { return green; }
    UInt8 GetBlue() const { return blue; }
    UInt8 GetAlpha() const { return alpha; }
    void SetRed(UInt8 v) { red = v; }
    void SetGreen(UInt8 v) { green = v; }
    void SetBlue(UInt8 v) { blue = v; }
    void SetAlpha(UInt8 v) { alpha = v; }

    bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }

  private:
    UInt8 red = 0;
    UInt8 green = 0;
    UInt8 blue = 0;
    UInt8 alpha = 0xFF;
};

static_assert(sizeof(Color) == 4, "Gfx::Color is four bytes");

}  // namespace Gfx

namespace DG {
class UserItemUpdateEvent;
namespace detail {
struct DrawTarget;
}  // namespace detail
}  // namespace DG

namespace NewDisplay {

// Pattern and gradient fills. The stand-in knows only plain fills in the back
// colour, so the only fill effect it takes is none (a null pointer).
class FillEffect;

// An arc of a circle: centre, radius and the angles (radians, anticlockwise
// on the screen from the positive x axis) it runs between.
class DG_DLL_EXPORT DisplayArc {
  public:
    static DisplayArc CreateFullCircle(const GS::Point<float>& center, float radius);

    GS::Point<float> GetCenter() const { return center; }
    float GetRadius() const { return radius; }
    double GetStartAngle() const { return startAngle; }
    double GetEndAngle() const { return endAngle; }
    bool IsFullCircle() const { return fullCircle; }

  private:
    DisplayArc() = default;

    GS::Point<float> center;
    float radius = 0.0f;
    double startAngle = 0.0;
    double endAngle = 0.0;
    bool fullCircle = false;
};

// A drawing context on one surface. Only the framework creates one; the
// add-on gets it as a UserItemUpdateNativeContext.
class DG_DLL_EXPORT NativeContext {
  public:
    NativeContext(const NativeContext&) = delete;
    NativeContext& operator=(const NativeContext&) = delete;
    virtual ~NativeContext();

    void SetForeColor(const Gfx::Color& color);
    void SetBackColor(const Gfx::Color& color);
    void SetLineWidth(float width);

    void MoveTo(float x, float y);
    void LineTo(float x, float y);

    // The path between the two is filled in the back colour, not stroked.
    void BeginPolygon(const FillEffect* fillEffect = nullptr);
    void EndPolygon();

    // Strokes the arc in the fore colour with the current line width.
    void Arc(const DisplayArc& arc);

  protected:
    explicit NativeContext(DG::detail::DrawTarget* drawTarget);

    DG::detail::DrawTarget* target;
};

// The context of a user item's update event, valid for the duration of the
// event's handler. Destroying it releases the context.
class DG_DLL_EXPORT UserItemUpdateNativeContext : public NativeContext {
  public:
    explicit UserItemUpdateNativeContext(const DG::UserItemUpdateEvent& event);
    ~UserItemUpdateNativeContext() override;
};

}  // namespace NewDisplay
