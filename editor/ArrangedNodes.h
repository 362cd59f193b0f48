#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

namespace engine {
class Node;
}

// What the editor's arrangements share: they move and re-scale the nodes of the one editor
// template, and each node they touch has its template position, scale and visibility recorded
// first, so that putting the template back gives exactly its own layout. Also the measuring of a
// group of controls and the laying out of rows of them, each at least a finger's size.
class ArrangedNodes {
 public:
  ArrangedNodes() = delete;

  // An area in a node's own coordinates, y up.
  struct Box {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool empty = true;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (top + bottom) / 2; }
    void Add(float x0, float y0, float x1, float y1);
  };

  // A control (or a group of them) and the area it takes.
  struct Item {
    engine::Node* node;
    Box box;
  };

  // Controls side by side, centred on a line of the screen.
  struct Row {
    std::vector<Item> items;
    // The largest scale the row's controls are drawn at.
    float largest = 1;
    // A row of captions only (the live numbers, the equity figure) needs no finger's height.
    bool controls = true;
    float scale = 1;
    float height = 0;
  };

  // Records a node's template placement before its first change in an arrangement.
  static void Remember(engine::Node& node);
  // Puts every recorded node back where the template has it and forgets them.
  static void RestoreTemplate();

  // The area a group of controls takes in its own coordinates: the hit areas of everything under
  // it, and the anchor points of its texts (a caption without a hit area, such as a figure).
  static Box BoundsOf(const engine::Node& group);
  // The item under root at path with its area; a caption alone (only an anchor) gets a text's
  // room around it. Nothing when the template has no such node.
  static std::optional<Item> ItemAt(engine::Node& root, const char* path);
  static Row RowOf(engine::Node& root, float largest, std::initializer_list<const char*> paths);

  // Makes the faces and hit areas under a control wider and taller by the factors, leaving its
  // texts and icons as they are: a control that is too flat or too narrow for a finger at the
  // row's scale grows to a finger's size without stretching its words.
  static void StretchFaces(engine::Node& node, float factorX, float factorY);
  // Puts a group's area, scaled by scale, with its centre at (x, y) of its parent.
  static void Place(engine::Node& group, const Box& box, float scale, float x, float y);
  // Places a control as Place does, then grows its faces and hit areas to at least side each way
  // where the scaled control is narrower or flatter than that.
  static void PlaceControl(engine::Node& control, const Box& box, float scale, float x, float y, float side);

  // Puts the chart's cells in the area from (left, top) of the screen root, width by height
  // units, with its frame around them. The cells' labels keep their proportions and grow with the
  // cells, as tall as a share of a cell's height and never wider than a cell, so a hand's name
  // stays legible on a phone.
  static void PlaceChart(engine::Node& root, float left, float top, float width, float height);

  // Hides what the template has beside its layout for a mouse (the side panel's back and the
  // title), which an arrangement for a phone has no place for, and grows the background to cover
  // the whole screen, screenWidth by screenHeight of the root's units.
  static void FillScreen(engine::Node& root, float screenWidth, float screenHeight);

  // Sizes a row for a width: its scale (at most largest × shrink, less when its controls do not
  // fit) and its height, at least controlSide × shrink for a row of controls. Controls narrower
  // than controlSide × shrink are counted as that wide.
  static void MeasureRow(Row& row, float width, float controlSide, float shrink, float gap);
  // Places a measured row with its top at top, centred on centreX, each control grown to at least
  // controlSide × shrink each way.
  static void LayRow(Row& row, float width, float centreX, float top, float controlSide, float shrink,
                     float gap);
};
