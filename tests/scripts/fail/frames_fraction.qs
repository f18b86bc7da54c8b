# Frames are whole: 1.5 is a bad line, not one frame.
frames 1.5
