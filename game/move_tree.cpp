#include "game/move_tree.h"

#include <algorithm>
#include <new>

namespace {

bool same_move(GuiMove a, GuiMove b) {
  return a.from == b.from && a.to == b.to && a.piece == b.piece;
}

}  // namespace

TreeNode::~TreeNode() {
  // A long game would nest one destructor call per move: take the moves apart in a loop.
  std::vector<std::unique_ptr<TreeNode>> pending = std::move(children);
  while (!pending.empty()) {
    std::unique_ptr<TreeNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<TreeNode>& child : node->children) {
      pending.push_back(std::move(child));
    }
    node->children.clear();
  }
}

bool TreeNode::starts_variation() const {
  return parent != nullptr && parent->children[0].get() != this;
}

void MoveTree::Clear() {
  root_.children.clear();
  root_.comment.clear();
  Touch();
}

TreeNode* MoveTree::AddChild(TreeNode* parent, GuiMove move, int time) {
  for (const std::unique_ptr<TreeNode>& child : parent->children) {
    if (same_move(child->move, move)) {
      return child.get();
    }
  }
  std::unique_ptr<TreeNode> node(new (std::nothrow) TreeNode);
  if (node == nullptr) {
    return nullptr;
  }
  node->move = move;
  node->time = time;
  node->parent = parent;
  node->ply = parent->ply + 1;
  try {
    parent->children.push_back(std::move(node));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Touch();
  return parent->children.back().get();
}

void MoveTree::Promote(const TreeNode* node) {
  for (; node != nullptr && node->parent != nullptr; node = node->parent) {
    auto& siblings = node->parent->children;
    const auto place = std::find_if(siblings.begin(), siblings.end(),
                                    [&](const auto& child) { return child.get() == node; });
    // The other moves keep their order behind it.
    std::rotate(siblings.begin(), place, place + 1);
  }
  Touch();
}

void MoveTree::Remove(const TreeNode* node) {
  if (node == nullptr || node->parent == nullptr) {
    return;
  }
  auto& siblings = node->parent->children;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& child) { return child.get() == node; }));
  Touch();
}

bool MoveTree::HasVariations() const {
  for (const TreeNode* node = &root_; node != nullptr; node = node->main_child()) {
    if (node->children.size() > 1) {
      return true;
    }
  }
  return false;
}

bool MoveTree::MainLineHasNags() const {
  for (const TreeNode* node = root_.main_child(); node != nullptr; node = node->main_child()) {
    if (!node->nags.empty()) {
      return true;
    }
  }
  return false;
}

bool MoveTree::Contains(const TreeNode* node) const {
  std::vector<const TreeNode*> pending{&root_};
  while (!pending.empty()) {
    const TreeNode* next = pending.back();
    pending.pop_back();
    if (next == node) {
      return true;
    }
    for (const std::unique_ptr<TreeNode>& child : next->children) {
      pending.push_back(child.get());
    }
  }
  return false;
}

std::vector<const TreeNode*> path_to(const TreeNode* node) {
  std::vector<const TreeNode*> path;
  for (; node != nullptr && node->parent != nullptr; node = node->parent) {
    path.push_back(node);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

bool on_path(const TreeNode* node, const TreeNode* tip) {
  for (; tip != nullptr; tip = tip->parent) {
    if (tip == node) {
      return true;
    }
  }
  return false;
}

const TreeNode* line_end(const TreeNode* node) {
  while (node->main_child() != nullptr) {
    node = node->main_child();
  }
  return node;
}
