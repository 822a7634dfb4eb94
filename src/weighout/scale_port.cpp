/*
 * Gathers serial bytes in a buffer until they hold a whole frame, then closes the port and reports
 * the digits. Each arrival of bytes runs the frame reader again over what is left, and a
 * single-shot timer limits the wait once a start byte is seen.
 */
#include "weighout/scale_port.h"

namespace weighout {

ScalePort::ScalePort(QObject* parent) : QObject(parent) {
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(kScaleFrameTimeoutMs);
  connect(&port_, &QSerialPort::readyRead, this, &ScalePort::takeBytes);
  connect(&frameTimer_, &QTimer::timeout, this, &ScalePort::giveUpFrame);
}

ScalePort::~ScalePort() { close(); }

bool ScalePort::open(const QString& device, const PortSettings& settings, const ScaleFrameSettings& frame) {
  close();
  frame_ = frame;
  port_.setPortName(device);
  if (device.isEmpty() || !port_.open(QIODevice::ReadOnly)) return false;
  port_.setBaudRate(settings.baudRate);
  port_.setParity(settings.parity);
  port_.setDataBits(settings.dataBits);
  port_.setStopBits(settings.stopBits);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // Input received before this opening is dropped, so it can't be read as this waybill's weight.
  port_.clear(QSerialPort::Input);
  return true;
}

void ScalePort::close() {
  frameTimer_.stop();
  buffer_.clear();
  if (port_.isOpen()) port_.close();
}

void ScalePort::takeBytes() {
  buffer_ += port_.readAll();
  const ScaleFrameRead read = readScaleFrame(frame_, buffer_);
  switch (read.kind) {
    case ScaleFrameRead::Kind::NeedMore:
      // Only noise goes, so a buffer that isn't empty begins with a start byte. Later bytes don't
      // restart a running timer.
      buffer_.remove(0, read.consumed);
      // A start byte waits for the rest of its frame, but not for ever.
      if (buffer_.isEmpty())
        frameTimer_.stop();
      else if (!frameTimer_.isActive())
        frameTimer_.start();
      return;
    case ScaleFrameRead::Kind::Abandon:
      close();
      emit frameAbandoned();
      return;
    case ScaleFrameRead::Kind::Weight:
      // Closing first lets a receiver open the port again from the signal; `read` has its own copy
      // of the digits.
      close();
      emit frameRead(read.weightText);
      return;
  }
}

void ScalePort::giveUpFrame() {
  // Drop the start byte and look for the next one in what came after it.
  if (!buffer_.isEmpty()) buffer_.remove(0, 1);
  // A receiver may close or reopen the port here, hence the fresh checks before the hunt goes on.
  emit frameAbandoned();
  if (port_.isOpen() && !buffer_.isEmpty()) takeBytes();
}

}  // namespace weighout
