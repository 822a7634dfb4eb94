#pragma once
// The scale on a serial port: opened for one waybill, it takes bytes as
// they arrive, hunts for the frame's start byte and hands over the weight
// digits of the first complete frame, then closes. A frame that stops
// after its start byte is given up after a while and the hunt goes on, so
// the desk never waits on a silent scale.

#include "weighout/scale_frame.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace weighout {

// How long a frame may take from its start byte to its last digit.
inline constexpr int kScaleFrameTimeoutMs = 2000;

class ScalePort : public QObject {
  Q_OBJECT

 public:
  explicit ScalePort(QObject* parent = nullptr);
  ~ScalePort() override;

  // Opens `device` with the port settings for the frames `frame` describes;
  // a port already open is closed first. False when the device cannot be
  // opened (the desk then tells the clerk).
  bool open(const QString& device, const PortSettings& settings, const ScaleFrameSettings& frame);
  void close();
  bool isOpen() const { return port_.isOpen(); }
  void setFrameTimeout(int milliseconds) { frameTimer_.setInterval(milliseconds); }

 signals:
  // A complete frame's weight digits; the port is closed when this comes.
  void frameRead(const QString& digits);
  // A frame stopped after its start byte and was given up.
  void frameAbandoned();

 private:
  void takeBytes();
  void giveUpFrame();

  QSerialPort port_;
  QTimer frameTimer_;
  QByteArray buffer_;
  ScaleFrameSettings frame_;
};

}  // namespace weighout
