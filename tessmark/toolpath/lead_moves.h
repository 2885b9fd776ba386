#pragma once
// The tangential entry onto a compensated contour and the exit from it: an optional straight line,
// a quarter circle onto the first element, and their mirror image at the last element; or, with a
// negative lead value, a straight line square to the chain. This file holds the geometry; the
// writer (toolpath_writer.h) writes the records in their order.
//
// Angles are degrees, anticlockwise from the X axis. A lead radius R is signed: positive on the
// left of the direction of travel (the arc turns anticlockwise onto the chain), negative on the
// right.

#include "tessmark/toolpath/chain_array.h"

namespace marvane::tessmark {

struct LeadPoint {
  double X = 0;
  double Y = 0;
};

// The start of the first cutting element and its direction there; the end of the last one and
// the direction back along it. Nothing for a move or a start.
struct ElementTangent {
  LeadPoint Point;
  double Direction = 0;
};
bool StartTangent(const ChainElement& element, ElementTangent& tangent);
// Direction here is the reversed direction at the end (pointing back into the element).
bool EndTangent(const ChainElement& element, ElementTangent& tangent);

struct LeadIn {
  LeadPoint S;       // where the lead meets the chain
  double Theta = 0;  // direction of travel at S (turned by the lead turn angle on a straight entry)
  LeadPoint Centre;  // the arc's centre; the approach point of a straight entry
  LeadPoint P0;      // where the arc begins
  LeadPoint A;       // the approach point
  double ArcFrom = 0;  // drawing angles of the arc, anticlockwise from ArcFrom to ArcTo
  double ArcTo = 0;
};

// The lead-in for radius (or straight-line length) r at tangent start. entry_line is the straight
// line length before the arc; straight makes the entry a line from the centre to S. turn is the
// lead turn angle of the side check, applied to a straight entry only.
LeadIn ComputeLeadIn(const ElementTangent& start, double r, double entry_line, bool straight,
                     double turn);

struct LeadOut {
  LeadPoint E;       // the end of the chain
  double Phi = 0;    // the direction back along the last element at E
  LeadPoint Centre;  // C'
  LeadPoint P1;      // where the arc leaves
  LeadPoint Q;       // the end of the exit line
  double ArcFrom = 0;
  double ArcTo = 0;
};

// The lead-out at the chain's end. A straight exit ends at straight_centre when given (the turned
// centre of a straight entry), else at C'.
LeadOut ComputeLeadOut(const ElementTangent& end, double r, double entry_line, bool straight,
                       const LeadPoint* straight_centre);

// The side check of a closed chain: chooses the side the lead comes from when the chain starts
// on an arc or at a corner. Returns the radius to use (the given one, or made negative), whether
// the entry must be straight and the lead turn angle (0 unless a corner at the start turned it).
// Straight is told apart from the radius because a lead on the right of the chain has a negative
// radius already.
struct LeadSide {
  double Radius = 0;
  bool Straight = false;
  double TurnAngle = 0;
};
struct LeadSideInput {
  const ChainElement* First = nullptr;
  const ChainElement* Last = nullptr;
  double Radius = 0;
  bool EntryCheck = false;
  bool CompensationLeft = false;
  bool RollCorners = false;
  // The chain's start as it was read, before the offset.
  double ChainStartX = 0;
  double ChainStartY = 0;
};
LeadSide CheckLeadSide(const LeadSideInput& input);

}  // namespace marvane::tessmark
