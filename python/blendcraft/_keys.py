"""Keys: a channel value's key table as numpy arrays, as Channel.keys answers it."""
from __future__ import annotations

from dataclasses import dataclass
from typing import Optional, Tuple

import numpy as np
import numpy.typing as npt


@dataclass(frozen=True, eq=False)
class Keys:
    """The keys of one channel value, in time order.

    frames are in the host's frames (float64; a key off a whole frame has a
    fraction), values as the controller stores them (float32). kind is the
    controller's ("bezier", "tcb" or "linear"), None for a value without keys.
    Bezier keys name their tangent types in in_tangents and out_tangents
    ("smooth", "linear", "step", "fast", "slow", "custom"); TCB keys carry their
    tension, continuity, bias and easing.
    """

    value: str
    kind: Optional[str]
    frames: npt.NDArray[np.float64]
    values: npt.NDArray[np.float32]
    in_tangents: Tuple[str, ...] = ()
    out_tangents: Tuple[str, ...] = ()
    tension: Optional[npt.NDArray[np.float32]] = None
    continuity: Optional[npt.NDArray[np.float32]] = None
    bias: Optional[npt.NDArray[np.float32]] = None
    ease_in: Optional[npt.NDArray[np.float32]] = None
    ease_out: Optional[npt.NDArray[np.float32]] = None

    def __eq__(self, other: object) -> bool:
        """Keys are equal when they are of the same value and kind and every array and
        tangent agrees."""
        if not isinstance(other, Keys):
            return NotImplemented
        mine, theirs = vars(self), vars(other)
        return all(np.array_equal(mine[k], theirs[k]) if isinstance(mine[k], np.ndarray) else mine[k] == theirs[k]
                   for k in mine)

    __hash__ = None  # type: ignore[assignment]

    def __len__(self) -> int:
        return len(self.frames)

    def __repr__(self) -> str:
        if not len(self):
            return f"<blendcraft.Keys of {self.value}: none>"
        return (f"<blendcraft.Keys of {self.value}: {len(self)} {self.kind} keys, "
                f"frames {self.frames[0]:g} to {self.frames[-1]:g}>")
