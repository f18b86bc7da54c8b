# A failing check stops the script with exit 1.
expect-text Label "Not this"
