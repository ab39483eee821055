// SharedArray: an array with the value semantics of std::vector whose copies share
// one store until one of them is written. A mesh passes its faces and mapping up
// the modifier stack unchanged, so most of its copies never write them. Copies
// that share a store belong to one thread at a time, as the host's meshes do.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class SharedArray {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  std::size_t size() const { return store_ ? store_->size() : 0; }
  bool empty() const { return size() == 0; }
  // Reads never copy. Every non-const access first gives this array a store of its
  // own; what it returns stays good until the array is next copied or resized.
  const T& operator[](std::size_t i) const { return (*store_)[i]; }
  T& operator[](std::size_t i) { return Edit()[i]; }
  const T* data() const { return store_ ? store_->data() : nullptr; }
  T* data() { return Edit().data(); }
  const_iterator begin() const { return Read().begin(); }
  const_iterator end() const { return Read().end(); }
  iterator begin() { return Edit().begin(); }
  iterator end() { return Edit().end(); }
  void push_back(const T& x) { Edit().push_back(x); }
  void resize(std::size_t n) { Edit().resize(n); }
  void clear() { store_.reset(); }
  // Whether this array alone holds its store, so that writing it copies nothing.
  bool Unique() const { return store_ && store_.use_count() == 1; }
  // Whether two arrays share one store: then they hold the same elements.
  bool SharesStore(const SharedArray& o) const { return store_ && store_ == o.store_; }

  const std::vector<T>& Read() const {
    static const std::vector<T> none;
    return store_ ? *store_ : none;
  }
  // Reads as the vector it holds wherever one is expected.
  operator const std::vector<T>&() const { return Read(); }
  std::vector<T>& Edit() {
    if (!store_) {
      store_ = std::make_shared<std::vector<T>>();
    } else if (store_.use_count() > 1) {
      store_ = std::make_shared<std::vector<T>>(*store_);
    }
    return *store_;
  }

  // Copies that still share a store are equal without comparing elements.
  bool operator==(const SharedArray& o) const { return store_ == o.store_ || Read() == o.Read(); }

 private:
  std::shared_ptr<std::vector<T>> store_;
};
