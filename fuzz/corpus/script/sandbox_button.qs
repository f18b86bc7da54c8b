# A button that changes a label, through the real pointer pipeline.
expect-text Label Waiting
click Sandbox/Cover/Blocked
expect-text Label Waiting
click Sandbox/Button
expect-text Label Clicked
expect-active Sandbox/Button true
text Label
screenshot sandbox_button.png
