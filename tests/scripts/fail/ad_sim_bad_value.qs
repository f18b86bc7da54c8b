# A knob out of its range is refused.
ad-sim fill 2
