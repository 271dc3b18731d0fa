#pragma once
// The game as a tree of moves: a position may have several next moves, the first of them being
// the main line and the others variations. The root stands for the start position and holds no
// move. Every move may carry a comment and symbols (NAGs).

#include <memory>
#include <string>
#include <vector>

#include "game/gui_move.h"

struct TreeNode {
  TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  ~TreeNode();

  GuiMove move{};         // piece 0 at the root
  int time = 0;           // hundredths of a second
  std::string comment;    // UTF-8; at the root the comment before the first move
  std::vector<int> nags;  // the move's symbols and marks ($1 "!"), in the file's order
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;  // children[0] continues the main line
  int ply = 0;                                      // moves from the root

  const TreeNode* main_child() const { return children.empty() ? nullptr : children[0].get(); }
  // True when this move is the first of a variation (a later child of its parent).
  bool starts_variation() const;
};

class MoveTree {
 public:
  MoveTree() = default;
  MoveTree(const MoveTree&) = delete;
  MoveTree& operator=(const MoveTree&) = delete;

  TreeNode* root() { return &root_; }
  const TreeNode* root() const { return &root_; }

  // Removes every move and the root's comment.
  void Clear();
  // The child of `parent` that plays `move`: the existing one when the move is already there
  // (its time is kept), else a new last child. nullptr when there is no memory for it.
  TreeNode* AddChild(TreeNode* parent, GuiMove move, int time);
  // Makes the line through `node` the main line: at every branch above it, its way comes first.
  void Promote(const TreeNode* node);
  // Deletes `node` and every move after it; the root cannot be deleted.
  void Remove(const TreeNode* node);
  bool HasVariations() const;
  // True when a move of the main line carries a symbol (NAG).
  bool MainLineHasNags() const;
  // Changes with every move added or removed, every promotion and every comment changed, so
  // that a view can tell whether it lists the tree as it is.
  unsigned revision() const { return revision_; }
  void Touch() { ++revision_; }
  // True when `node` is a node of this tree (the pointer is compared, never followed).
  bool Contains(const TreeNode* node) const;

 private:
  TreeNode root_;
  unsigned revision_ = 0;
};

// The moves from the root to `node`, first move first (the root itself not included).
std::vector<const TreeNode*> path_to(const TreeNode* node);
// True when `node` lies on the way from the root to `tip` (or is `tip`).
bool on_path(const TreeNode* node, const TreeNode* tip);
// The last move of the main continuation after `node` (`node` when nothing follows).
const TreeNode* line_end(const TreeNode* node);
