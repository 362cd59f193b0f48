#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One node that a screen's code looks up by path from the root of its template, and what the
// code expects to find on it there. Every screen and popup lists the paths it uses in one table
// (its `...Paths` class), builds every lookup from that table, and a test resolves each table
// against the packaged templates: a node renamed in a template fails a test instead of leaving
// a control dead with a log line when the screen opens.
struct NodePath {
  enum class Kind {
    Node,    // any node (a hit area, a highlight, a group)
    Text,    // carries a TextMesh whose text the code sets
    Sprite,  // carries a SpriteRenderer whose colour the code sets
  };
  std::string path;
  Kind kind = Kind::Node;

  // A path from its pieces, with "/" between them: Join({"Drill/Shares", action, step,
  // "ClickTarget"}). The `...Paths` classes build every path that has a part in its arguments
  // with this.
  static std::string Join(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size() + 1;
    std::string path;
    path.reserve(size);
    for (std::string_view piece : pieces) {
      if (!path.empty()) path += '/';
      path.append(piece);
    }
    return path;
  }
};

using NodePathTable = std::vector<NodePath>;
