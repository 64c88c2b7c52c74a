package android.app;

/** Enough of the phone's activity class for the host's field to have its phone type. */
public class Activity {}
