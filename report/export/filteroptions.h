// The settings an export's window options hold as the filter has them, one
// row each: the options' field with the filter's getter and setter. A
// filter's options read all rows from the filter and write all rows back in
// the table's order; settings with rules of their own are handled beside
// the table.
#pragma once

#include <functional>
#include <vector>

namespace rpt {

template <class Options, class Filter>
class TrptFilterOption {
 public:
  template <class T, class Get, class Set>
  TrptFilterOption(T Options::*field, Get get, Set set)
      : FRead([field, get](Options& o, Filter& f) { o.*field = (f.*get)(); }),
        FWrite([field, set](const Options& o, Filter& f) { (f.*set)(o.*field); }) {}

  void Read(Options& o, Filter& f) const { FRead(o, f); }
  void Write(const Options& o, Filter& f) const { FWrite(o, f); }

 private:
  std::function<void(Options&, Filter&)> FRead;
  std::function<void(const Options&, Filter&)> FWrite;
};

template <class Options, class Filter>
using TrptFilterOptions = std::vector<TrptFilterOption<Options, Filter>>;

template <class Options, class Filter>
void rptReadFilterOptions(const TrptFilterOptions<Options, Filter>& table, Options& o, Filter& f) {
  for (const TrptFilterOption<Options, Filter>& row : table) row.Read(o, f);
}

template <class Options, class Filter>
void rptWriteFilterOptions(const TrptFilterOptions<Options, Filter>& table, const Options& o,
                           Filter& f) {
  for (const TrptFilterOption<Options, Filter>& row : table) row.Write(o, f);
}

}  // namespace rpt
