// Writing a weight set as C++ source and reading it back.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/eval/eval_weights.h"

namespace {

// Writes the values as a brace list separated by ", ": three values give {3, -1, 0}, and a count
// of 0 gives {}.
void append_row(std::string* out, const int* values, int count) {
  *out += '{';
  for (int i = 0; i < count; ++i) {
    if (i > 0) *out += ", ";
    *out += std::to_string(values[i]);
  }
  *out += '}';
}

// The numbers of `text`, in order.
std::vector<int> numbers_in(std::string_view text) {
  std::vector<int> numbers;
  size_t i = 0;
  while (i < text.size()) {
    // A '-' counts as a sign only when a digit follows it, so lone dashes are skipped; the text
    // {4, -12} yields 4 and then -12.
    const bool minus = text[i] == '-' && i + 1 < text.size() && std::isdigit(text[i + 1]);
    if (!minus && !std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    numbers.push_back(std::atoi(std::string(text.substr(i, end - i)).c_str()));
    i = end;
  }
  return numbers;
}

}  // namespace

std::string write_eval_weights(const EvalWeights& weights, std::string_view comment,
                               std::string_view variable) {
  std::string out;
  size_t start = 0;
  // Using <= lets the loop run once past a trailing newline, so every line, an empty last one
  // included, becomes a comment: "a\nb" gives "// a" and "// b", and an empty comment gives a
  // single "//".
  while (start <= comment.size()) {
    size_t end = comment.find('\n', start);
    if (end == std::string_view::npos) end = comment.size();
    const std::string_view line = comment.substr(start, end - start);
    out += line.empty() ? "//\n" : "// " + std::string(line) + "\n";
    start = end + 1;
  }
  out += "//\n// Tables are written as the board looks from Red's side: the first row is rank 9.\n";
  out += "// clang-format off\n#include \"engine/eval/eval_weights.h\"\n\n";
  out += "extern const EvalWeights " + std::string(variable) + ";\n";
  out += "constinit const EvalWeights " + std::string(variable) + " = {\n";
  EvalWeights copy = weights;
  for_each_weight_field(copy, [&out](const EvalWeightField& field) {
    out += "    .";
    out += field.name;
    out += " = ";
    if (field.table) {
      out += "from_printed({{\n";
      // Printed from the highest rank down, one row per rank across all files; a square's value
      // sits at file * 10 + rank, so the third entry of the first row comes from values[2 * 10 +
      // RANKS - 1].
      for (int rank = RANKS - 1; rank >= 0; --rank) {
        int row[FILES];
        for (int file = 0; file < FILES; ++file) row[file] = field.values[file * 10 + rank];
        out += "        ";
        append_row(&out, row, FILES);
        out += ",\n";
      }
      out += "    }}),\n";
    } else if (field.count == 1) {
      out += std::to_string(field.values[0]) + ",\n";
    } else {
      append_row(&out, field.values, field.count);
      out += ",\n";
    }
  });
  out += "};\n// clang-format on\n";
  return out;
}

bool read_eval_weights(std::string_view source, EvalWeights* weights, std::string* error) {
  EvalWeights read{};
  // Each field's numbers lie between its own designator and the next one.
  std::vector<std::pair<EvalWeightField, size_t>> places;
  // Designators are searched for only after the first "= {", and each search starts past the
  // previous match, so the fields must appear in the order for_each_weight_field walks them; a
  // field found out of order is reported as missing.
  size_t from = source.find("= {");
  bool found_all = from != std::string_view::npos;
  if (!found_all) *error = "no weight set found";
  for_each_weight_field(read, [&](const EvalWeightField& field) {
    if (!found_all) return;
    const std::string designator = std::string(".") + field.name + " =";
    const size_t at = source.find(designator, from);
    if (at == std::string_view::npos) {
      *error = std::string("weight '") + field.name + "' is missing";
      found_all = false;
      return;
    }
    from = at + designator.size();
    places.emplace_back(field, from);
  });
  if (!found_all) return false;
  for (size_t i = 0; i < places.size(); ++i) {
    const auto& [field, begin] = places[i];
    // The last field's text runs to the final "};" in the source.
    const size_t end = i + 1 < places.size() ? places[i + 1].second : source.rfind("};");
    if (end == std::string_view::npos || end < begin) {
      *error = "the weight set does not end with \"};\"";
      return false;
    }
    std::vector<int> numbers = numbers_in(source.substr(begin, end - begin));
    // Each field must supply exactly count numbers; a short or long list rejects the whole source
    // and leaves *weights as it was, because read is copied out only after every field has passed.
    if (static_cast<int>(numbers.size()) != field.count) {
      *error = std::string("weight '") + field.name + "': " + std::to_string(numbers.size()) +
               " values where " + std::to_string(field.count) + " belong";
      return false;
    }
    if (field.table) {
      // Printed rows: rank 9 first, files a-i.
      for (int row = 0; row < RANKS; ++row) {
        // Undoes the writer's layout: printed row 0 is rank RANKS - 1, so numbers[row * FILES +
        // file] lands at file * 10 + RANKS - 1 - row.
        for (int file = 0; file < FILES; ++file)
          field.values[file * 10 + (RANKS - 1 - row)] = numbers[row * FILES + file];
      }
    } else {
      for (int j = 0; j < field.count; ++j) field.values[j] = numbers[j];
    }
  }
  *weights = read;
  return true;
}

// Flattens every field in walk order, with tables in their stored order (file * 10 + rank) rather
// than their printed order; weights_from_values reads this layout back.
std::vector<int> weight_values(const EvalWeights& weights) {
  std::vector<int> values;
  EvalWeights copy = weights;
  for_each_weight_field(copy, [&values](const EvalWeightField& field) {
    values.insert(values.end(), field.values, field.values + field.count);
  });
  return values;
}

EvalWeights weights_from_values(const std::vector<int>& values) {
  EvalWeights weights{};
  size_t next = 0;
  for_each_weight_field(weights, [&](const EvalWeightField& field) {
    // Values beyond the weights' total are ignored; when the vector runs short, the remaining
    // fields keep the zeros of weights{}.
    for (int i = 0; i < field.count && next < values.size(); ++i) field.values[i] = values[next++];
  });
  return weights;
}
