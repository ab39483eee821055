"""Vertex index sets as the text the add-on stores them in: sorted ranges,
"0-29,61,64-70", short for any selection a person makes."""


def parse(text):
    """The indices of text, ascending; ValueError names a part that does not read."""
    indices = []
    for part in filter(None, (p.strip() for p in text.split(","))):
        first, dash, last = part.partition("-")
        try:
            a = int(first)
            b = int(last) if dash else a
        except ValueError:
            raise ValueError("\"%s\" is not a vertex index or range" % part) from None
        if a < 0 or b < a:
            raise ValueError("\"%s\" is not a vertex index or range" % part)
        indices.extend(range(a, b + 1))
    return sorted(set(indices))


def format(indices):
    """indices (any iterable of non-negative integers) as ranges."""
    parts = []
    run = None
    for i in sorted(set(int(i) for i in indices)):
        if run and i == run[1] + 1:
            run[1] = i
            continue
        if run:
            parts.append(run)
        run = [i, i]
    if run:
        parts.append(run)
    return ",".join(str(a) if a == b else "%d-%d" % (a, b) for a, b in parts)
