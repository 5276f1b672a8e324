// The north-arrow control apart from any window: what it draws for a north
// and a convergence, and the angle a pointer on it stands for. Pure: the
// palette hands in a canvas that draws with the dialog framework, and tests
// hand in one that records.
#pragma once

#include <optional>
#include <vector>

namespace azm::palette {

/// A point of the control, in pixels from its top left corner, y downwards.
struct ArrowPoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// A colour, 8 bits a channel.
struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// What the control draws on.
class ArrowCanvas {
  public:
    virtual ~ArrowCanvas() = default;
    /// A circle's outline, one pixel wide.
    virtual void Ring(ArrowPoint centre, float radius, Rgba ink) = 0;
    /// A closed polygon filled with `ink`.
    virtual void Fill(const std::vector<ArrowPoint>& corners, Rgba ink) = 0;
    /// A line through `points` in order, `width` pixels wide.
    virtual void Stroke(const std::vector<ArrowPoint>& points, float width, Rgba ink) = 0;
};

/// The ring's and the arrows' colours: the north in effect in blue (grey
/// while the control is disabled), the other north and the ring in greys.
inline constexpr Rgba kRingInk{170, 170, 170, 255};
inline constexpr Rgba kPrimaryInk{47, 111, 208, 255};
inline constexpr Rgba kDisabledInk{160, 160, 160, 255};
inline constexpr Rgba kSecondaryInk{150, 150, 150, 255};

/**
 * Draws the control: the ring, then the other north as a thin arrow where it
 * is known, then the north in effect as the primary arrow over it. A north
 * that is not finite draws no arrow (its corners would be NaN).
 *
 * @param[in] width, height the control's size (pixels).
 * @param[in] cartoNorth the cartographic north shown (degrees,
 *   counter-clockwise from the x axis, as the project north).
 * @param[in] convergence the meridian convergence there (degrees), NaN
 *   outside the area.
 * @param[in] trueNorthOn whether true north is in effect.
 * @param[in] enabled whether the control takes clicks.
 **********************************************************************/
void DrawNorthArrow(ArrowCanvas& canvas, float width, float height, double cartoNorth,
                    double convergence, bool trueNorthOn, bool enabled);

/// A label's box in the control's pixels: its top left corner and size.
struct ArrowBox {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// Where the two arrows' labels stand; none for an arrow not drawn.
struct ArrowLabels {
    std::optional<ArrowBox> primary;
    std::optional<ArrowBox> secondary;
};

/// The gap kept between a label and its arrow's line (pixels).
inline constexpr float kLabelGap = 2.0f;

/**
 * Places each arrow's label beside it, halfway out, the two on either side
 * of the line halfway between the arrows, so that they stay apart however
 * small the convergence: a small angle would otherwise stack them into one.
 * The pair is moved as one into the control where it fits, which keeps it
 * apart.
 *
 * @param[in] primarySize, secondarySize the labels' sizes (x: width, y:
 *   height, pixels) as the canvas measures their texts.
 * @return the boxes, for the arrows DrawNorthArrow draws with the same
 *   arguments.
 **********************************************************************/
ArrowLabels PlaceArrowLabels(float width, float height, double cartoNorth, double convergence,
                             bool trueNorthOn, ArrowPoint primarySize, ArrowPoint secondarySize);

inline constexpr double kDeadRadius = 4.0;

/**
 * The angle a pointer stands for: the whole degree nearest to its direction
 * from the control's centre, in [0, 360), counter-clockwise from the x axis.
 * The centre lies between pixels for an odd size.
 *
 * @return none within kDeadRadius pixels of the centre, where a pointer tells
 *   no direction (exactly kDeadRadius away counts).
 **********************************************************************/
std::optional<double> AngleAt(double x, double y, double width, double height);

}  // namespace azm::palette
