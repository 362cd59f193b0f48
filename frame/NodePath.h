#pragma once

#include <string>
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
};

using NodePathTable = std::vector<NodePath>;
